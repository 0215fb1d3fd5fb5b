#pragma once
#include <string>
#include <vector>

#include "core/SignPack.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

// The tile-face sets and the one equipped (the customisation's chosen face).
// Tiles take their picture from the equipped set when their id is set, so a
// change shows on the next deal or shuffle.
class BlockSignData : public engine::Behaviour, public engine::Singleton<BlockSignData> {
public:
    // Scene setting; not resized after start-up.
    std::vector<SignPack> SignsPack;

    const SignPack* CurrentSignPack() const { return mCurrentSignPack; }
    // The picture of tile id in the equipped set; empty (with one log line per
    // id) when the set has no such face.
    const std::string& GetSign(int id) const;
    // Ignored, with a log line, for an index outside SignsPack.
    void SetSignSet(int index);

    // The face sets named faces/<set>/NN for NN = 00 .. count - 1.
    static std::vector<SignPack> MakeFaceSets(const std::vector<std::string>& setNames, int count);
    // The faces of the smallest set: the most tile types a level may deal.
    static int SmallestSetSize(const std::vector<SignPack>& packs);

protected:
    void Awake() override;
    void Start() override;

private:
    // The set of the face the customisation has equipped.
    void EquipChosenFace();

    const SignPack* mCurrentSignPack = nullptr;
    engine::Subscription mGameStarted;
    engine::Subscription mFaceEquiped;
    mutable std::vector<int> mReportedMissing;
};
