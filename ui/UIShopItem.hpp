#pragma once
#include <string>

#include "engine/Object.hpp"

class IAP;
class ScreenNodes;
class SpeciallOfferIAP;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// Prices as the store windows show them: "<price> تومان", the thousands parted
// by the Persian separator (the text drawer writes the digits in Persian).
std::string StorePrice(int toman);
// A discount in its shortest plain form: 20, 12.5.
std::string StorePercent(float percent);

// One product of the shop list (content/screens/parts/ShopItem.json).
class UIShopItem : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    virtual void SetData(IAP& iap);
    // The price again, after the market has sent its own.
    void Refresh();
    void OnClick();
    IAP* IAPContent() const { return mIAP; }

protected:
    engine::ui::Text* Title = nullptr;
    engine::ui::Text* CoinAmount = nullptr;
    engine::GameObject* HintLayout = nullptr;
    engine::GameObject* UndoLayout = nullptr;
    engine::GameObject* ShuffelLayout = nullptr;
    engine::GameObject* TicketLayout = nullptr;
    engine::ui::Text* CostText = nullptr;
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* MostPoular = nullptr;
    engine::GameObject* OrginalCost = nullptr;
    engine::GameObject* SaleCount = nullptr;
    engine::ui::Text* mOrginalCost = nullptr;
    engine::ui::Text* mSaleText = nullptr;
    IAP* mIAP = nullptr;
};

// The running special offer in the shop list, counting down.
class UISpecialShopItem : public UIShopItem {
public:
    void Bind(ScreenNodes& nodes);
    void SetData(IAP& iap) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::ui::Text* RemaingTimeText = nullptr;
    SpeciallOfferIAP* mSpecial = nullptr;
    float mRemaingTime = 0.0f;
    float melapsedTime = 0.0f;
};
