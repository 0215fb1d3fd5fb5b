#pragma once
#include <string>

#include "engine/Event.hpp"

// One look the player can own and equip: a board background or a tile face.
// Plain scene data; the customisation manager owns the lists and saves them.
class Custom {
public:
    enum class CustomeType { BoardBackground = 0, BLocks = 1 };
    using CustomDataChangedCallBack = std::function<void()>;

    virtual ~Custom() = default;
    Custom(const Custom&) = delete;
    Custom& operator=(const Custom&) = delete;

    // Scene settings. A cost of 0 is free and always owned.
    int CoinCost = 0;
    int UnlockLevel = 1;
    // Asset name of the thumbnail (for a board also the board picture itself).
    std::string Background;

    // Raised when ownership or the equipped state changes.
    engine::Event<> OnCustomDataChanged;

    bool IsUnlock() const { return mIsUnlock; }
    bool IsEquip() const { return mIsEquip; }
    CustomeType TypeOfCustome() const { return mType; }
    // The player's level allows buying it.
    bool IsUnlockAbale() const;

    // Owned from now on, and saved at once.
    void Unlock();
    void SetUnlock(bool unlock);
    void SetEquipe(bool equip);
    // Pays the price, owns and equips the item; false (nothing changed) when
    // the coins fall short.
    bool Buy();

protected:
    explicit Custom(CustomeType type) : mType(type) {}

private:
    CustomeType mType;
    bool mIsUnlock = false;
    bool mIsEquip = false;
};

const char* CustomeTypeName(Custom::CustomeType type);

class BoardBackground : public Custom {
public:
    BoardBackground() : Custom(CustomeType::BoardBackground) {}
};

class BlockFace : public Custom {
public:
    BlockFace() : Custom(CustomeType::BLocks) {}
    // The tile picture set the puzzle draws while this face is equipped.
    int SignPackIndex = 0;
    // Drawn to be told apart by outline alone; its card says so.
    bool ReadableWithoutColour = false;
};
