#pragma once

// The one-time lessons. The names are the storage keys of their finished flags.
enum class Tutorials { GamePlayTutorial = 0, UndoTutorial = 1, HintTutorial = 2, ShuffleTutorial = 3 };
inline constexpr int kTutorialCount = 4;

inline const char* TutorialsName(Tutorials tutorial) {
    switch (tutorial) {
        case Tutorials::GamePlayTutorial: return "GamePlayTutorial";
        case Tutorials::UndoTutorial: return "UndoTutorial";
        case Tutorials::HintTutorial: return "HintTutorial";
        case Tutorials::ShuffleTutorial: return "ShuffleTutorial";
    }
    return "Unknown";
}
