#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/ProgressGift.hpp"
#include "progression/RewardType.hpp"

class Level;

// The chests along the main progression, their claimed flags ("Chest" + index)
// and the pictures rewards use for their icons.
class ProgressGiftManager : public engine::Behaviour,
                            public engine::Singleton<ProgressGiftManager>,
                            public IDataClient {
public:
    using GiftClaimCallback = std::function<void(ProgressGift& gift)>;
    static inline engine::Event<ProgressGift&> OnGiftClaimed;

    static constexpr const char* kKeyPrefix = "Chest";

    // Scene settings. The list must not be resized once the game runs: the
    // level map and the end window keep pointers into it.
    std::string SmallCoin;
    std::array<std::string, kRewardTypeCount> GiftSign{};
    std::vector<ProgressGift> GiftsOfStage;

    // Chests whose level is within the main progression, in order; worked out
    // on first use and kept for the run.
    const std::vector<ProgressGift*>& AvailableGift();
    void TellAProgressGiftClaimed(ProgressGift& gift);
    // The chest whose stretch holds levelNumber; null past the last chest.
    ProgressGift* NextGift(int levelNumber);
    bool IsProgressAvailableThisLevel(const Level& level);
    // 0 for a chest that is not in GiftsOfStage.
    int GetLevelNumerOfGift(const ProgressGift& gift) const;

    bool Load() override;
    void Save() override;

    // ---- authored content ---------------------------------------------------
    struct Parsed {
        std::vector<ProgressGift> gifts;
        std::string error;  // empty when the file was accepted
        bool ok() const { return error.empty(); }
    };
    // {"gifts": [{"goal": 15, "reward": {"type": "Coin", "amount": 100}}, ...]}
    // Any fault refuses the whole list, with the reason.
    static Parsed Parse(std::string_view json);
    // The chests of the file, or none (with an error line) when it is missing
    // or refused: no chest is safer than chests at the wrong levels.
    static std::vector<ProgressGift> LoadFile(const std::filesystem::path& path);
    // The pictures of the UI kit.
    void UseDefaultPictures();

private:
    std::vector<ProgressGift*> mAvailableGift;
    bool mAvailableReady = false;
};
