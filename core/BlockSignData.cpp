/*
 * Resolves a tile id to its face picture in whichever set is equipped. Awake falls back on the
 * first set, Start replaces it with the saved choice, and later equip events pass through
 * SetSignSet too. The equipped set is a raw pointer into SignsPack, so resizing that vector would
 * leave it dangling.
 */
#include "core/BlockSignData.hpp"

#include <algorithm>
#include <cstdio>

#include "core/GameManager.hpp"
#include "engine/Log.hpp"
#include "progression/CustomizeManager.hpp"

using engine::Log;

void BlockSignData::Awake() {
    if (!mCurrentSignPack && !SignsPack.empty()) mCurrentSignPack = &SignsPack.front();
    if (SignsPack.empty()) Log::Error("no tile-face sets: tiles will be drawn without pictures");
    mFaceEquiped = CustomizeManager::OnCustomeEquiped.Subscribe([this](Custom& custom, bool) {
        if (custom.TypeOfCustome() == Custom::CustomeType::BLocks) {
            // The cast relies on every custom of type BLocks being a BlockFace, so the type test
            // has to come first.
            SetSignSet(static_cast<BlockFace&>(custom).SignPackIndex);
        }
    });
}

void BlockSignData::Start() {
    // The game-start event may have been raised already this frame by a manager
    // that started first; the saved face is loaded by then either way.
    EquipChosenFace();
    mGameStarted = GameManager::OnGameStarted.Subscribe([this] { EquipChosenFace(); });
}

void BlockSignData::EquipChosenFace() {
    const auto* customise = CustomizeManager::Instance();
    if (!customise || !customise->CurrentBlockFace()) {
        Log::Debug("no chosen tile face to equip: no CustomizeManager in the world");
        return;
    }
    SetSignSet(customise->CurrentBlockFace()->SignPackIndex);
}

const std::string& BlockSignData::GetSign(int id) const {
    // Returned by reference on a miss, so it must outlive the call.
    static const std::string none;
    if (mCurrentSignPack && id >= 0 && id < static_cast<int>(mCurrentSignPack->Signs.size())) {
        return mCurrentSignPack->Signs[static_cast<std::size_t>(id)];
    }
    // A missing face is asked for again whenever a tile takes that id; remembering the id keeps
    // the log to one line.
    if (std::find(mReportedMissing.begin(), mReportedMissing.end(), id) == mReportedMissing.end()) {
        mReportedMissing.push_back(id);
        Log::Error("tile id " + std::to_string(id) + " has no face in the equipped set; drawn without a picture");
    }
    return none;
}

void BlockSignData::SetSignSet(int index) {
    if (index < 0 || index >= static_cast<int>(SignsPack.size())) {
        Log::Error("no tile-face set " + std::to_string(index) + "; keeping the equipped one");
        return;
    }
    mCurrentSignPack = &SignsPack[static_cast<std::size_t>(index)];
    // An id absent from the old set may exist in the new one, so reporting starts afresh.
    mReportedMissing.clear();
}

std::vector<SignPack> BlockSignData::MakeFaceSets(const std::vector<std::string>& setNames, int count) {
    std::vector<SignPack> packs;
    for (const auto& name : setNames) {
        SignPack pack{name, {}};
        for (int i = 0; i < count; ++i) {
            char number[16];
            // Pads to two digits: 7 becomes 07, while 100 keeps its three.
            std::snprintf(number, sizeof number, "%02d", i);
            pack.Signs.push_back("faces/" + name + "/" + number);
        }
        packs.push_back(std::move(pack));
    }
    return packs;
}

int BlockSignData::SmallestSetSize(const std::vector<SignPack>& packs) {
    if (packs.empty()) return 0;
    std::size_t smallest = packs.front().Signs.size();
    // Sizes 30, 24 and 36 give 24, so ids 0 to 23 have a face in every set.
    for (const auto& pack : packs) smallest = std::min(smallest, pack.Signs.size());
    return static_cast<int>(smallest);
}
