#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/Custom.hpp"

// The board backgrounds and tile faces, which of them the player owns and the
// two equipped. Keys: "BoardBackground" + i and "BLocks" + i (owned, by list
// index), "CurrentBoard" and "CurrentBlockes" (the equipped indices).
class CustomizeManager : public engine::Behaviour,
                         public engine::Singleton<CustomizeManager>,
                         public IDataClient {
public:
    using CustomEquipedCallBack = std::function<void(Custom& custom, bool isBought)>;
    // isBought: the equip comes from a purchase.
    static inline engine::Event<Custom&, bool> OnCustomeEquiped;

    static constexpr const char* kBoardKey = "BoardBackground";
    static constexpr const char* kBlockKey = "BLocks";
    static constexpr const char* kCurrentBoardKey = "CurrentBoard";
    static constexpr const char* kCurrentBlockKey = "CurrentBlockes";

    // Scene settings, filled before the load pass and never resized after it:
    // buttons and the equipped pointers refer to the items. Item 0 of each
    // kind is free (the content reader sees to it).
    std::vector<std::unique_ptr<BoardBackground>> Boards;
    std::vector<std::unique_ptr<BlockFace>> Blocks;

    BoardBackground* CurrendBoardBackground() const { return mCurrendBoardBackground; }
    BlockFace* CurrentBlockFace() const { return mCurrentBlockFace; }

    // The items of one kind, in list order.
    std::vector<Custom*> GetCustomesWithType(Custom::CustomeType type);
    void SetCurrentBoard(BoardBackground& board);
    void SetCurrentBlocks(BlockFace& face);
    void EquipeAcustome(Custom& custom, bool isBought);

    bool Load() override;
    void Save() override;

    // ---- authored content ---------------------------------------------------
    struct Item {
        std::string picture;
        int cost = 0;
        int unlockLevel = 1;
        int signPackIndex = 0;               // faces only
        bool readableWithoutColour = false;  // faces only
    };
    struct Parsed {
        std::vector<Item> boards;
        std::vector<Item> faces;
        std::string error;  // empty when the file was accepted
        bool ok() const { return error.empty(); }
    };
    // {"boards": [{"picture": "backgrounds/0", "cost": 0, "unlockLevel": 1}, ...],
    //  "faces": [{"set": "fruits", "cost": 0, "unlockLevel": 1, "readableWithoutColour": false}, ...]}
    // A face names its set among faceSets; its picture is the set's first face.
    // Any fault refuses the whole file, with the reason.
    static Parsed Parse(std::string_view json, std::span<const char* const> faceSets, int maxLevel);
    // The file's items, or (with an error line) the built-in free ones when it
    // is missing or refused: the game keeps its looks, and no stored purchase
    // is touched.
    static Parsed LoadFile(const std::filesystem::path& path, std::span<const char* const> faceSets, int maxLevel);
    static Parsed Defaults(std::span<const char* const> faceSets);
    void SetItems(const Parsed& items);

private:
    template <typename T>
    T& StoredOrFirstFree(std::vector<std::unique_ptr<T>>& items, const char* key);

    std::vector<Custom*> mCustoms;
    BoardBackground* mCurrendBoardBackground = nullptr;
    BlockFace* mCurrentBlockFace = nullptr;
};
