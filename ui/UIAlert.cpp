/*
 * Shows short notices using alerts lent out by a pool. UIAlertManager::Show takes an alert from
 * the pool, and the alert sets its text and starts a routine that later hands it back through
 * JobsDone and hides it.
 */
#include "ui/UIAlert.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/Pool.hpp"
#include "ui/ScreenNodes.hpp"

// Copies no fields, so a clone starts with AlertText null and Show finds its own.
std::unique_ptr<engine::Component> UIAlert::Clone() const { return std::make_unique<UIAlert>(); }

void UIAlert::Show(const std::string& dialog) {
    // A copy's text is its own child, found by kind: the template's pointer belongs to the template.
    if (!AlertText) AlertText = engine::ui::FindInChildren<engine::ui::Text>(gameObject());
    gameObject().SetActive(true);
    if (AlertText) AlertText->text = dialog;
    StartRoutine(Showing());
}

engine::Routine UIAlert::Showing() {
    co_await engine::WaitForSecondsRealtime(2.0);
    UIAlertManager::JobsDone(this);
    gameObject().SetActive(false);
}

void UIAlertManager::Awake() {
    mPool = &gameObject().AddComponent<Pool>();
    // Template has to be bound by now, as the pool gets its object here.
    mPool->SetData(Template ? &Template->gameObject() : nullptr);
}

// From here on Show only logs and JobsDone does nothing, so a late alert cannot reach the old
// pool.
void UIAlertManager::OnDestroy() { mPool = nullptr; }

void UIAlertManager::Show(const std::string& faDialog) {
    if (!mPool) {
        engine::Log::Warning("alert \"" + faDialog + "\" not shown: no alert manager in the world");
        return;
    }
    auto* object = mPool->New();
    auto* alert = object ? object->GetComponent<UIAlert>() : nullptr;
    if (!alert) {
        engine::Log::Error("alert template has no UIAlert; \"" + faDialog + "\" not shown");
        return;
    }
    alert->Show(faDialog);
}

void UIAlertManager::JobsDone(UIAlert* alert) {
    if (mPool && alert) mPool->BackToPool(&alert->gameObject());
}

void UIAlert::Bind(ScreenNodes& nodes) { AlertText = nodes.Get<engine::ui::Text>("Text"); }

void UIAlertManager::Bind(ScreenNodes& nodes) { Template = nodes.Get<UIAlert>("Alert"); }
