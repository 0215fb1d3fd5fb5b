#include "core/DeckData.hpp"

// Settings only; the values are filled by the scene configuration.
