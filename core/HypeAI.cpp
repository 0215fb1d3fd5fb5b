/*
 * Shows the praise pop-up by chance: 0 percent never passes the roll, 100 always does.
 */
#include "core/HypeAI.hpp"

#include "core/UIHypeManager.hpp"
#include "engine/Random.hpp"

void HypeAI::CheckForHype() {}

void HypeAI::RandomHype(float percent) {
    if (percent <= static_cast<float>(engine::Random::Range(0, 100))) return;
    if (auto* hype = UIHypeManager::Instance()) hype->Show();
}
