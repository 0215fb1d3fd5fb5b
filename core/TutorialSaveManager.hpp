#pragma once
#include <utility>
#include <vector>

#include "core/Tutorials.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"

// Which lessons the player has finished, for good.
class TutorialSaveManager : public engine::Behaviour,
                            public engine::Singleton<TutorialSaveManager>,
                            public IDataClient {
public:
    // Sets the flag and writes every flag at once: a closed lesson must not come back.
    void ChangeTutorialState(Tutorials tutorial, bool isFinished);
    bool GetTutorialData(Tutorials tutorial) const;

    bool Load() override;
    void Save() override;

private:
    bool* Entry(Tutorials tutorial);

    // Kept in this order; Save writes the flags in it.
    std::vector<std::pair<Tutorials, bool>> mTutoriaData{{Tutorials::GamePlayTutorial, false},
                                                         {Tutorials::HintTutorial, false},
                                                         {Tutorials::ShuffleTutorial, false},
                                                         {Tutorials::UndoTutorial, false}};
};
