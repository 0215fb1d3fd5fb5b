#pragma once

// The int values are stored by listeners and sent to analytics; never renumber them.
enum class StateOfGame { NoState = 0, Initialize = 1, Game = 2, Complete = 3, Loss = 4, Pause = 5 };

inline const char* StateOfGameName(StateOfGame state) {
    switch (state) {
        case StateOfGame::NoState: return "NoState";
        case StateOfGame::Initialize: return "Initialize";
        case StateOfGame::Game: return "Game";
        case StateOfGame::Complete: return "Complete";
        case StateOfGame::Loss: return "Loss";
        case StateOfGame::Pause: return "Pause";
    }
    return "?";
}
