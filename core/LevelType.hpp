#pragma once

// The int values are stored and sent to analytics; never renumber them.
enum class LevelType { Normal = 0, Daily = 1, Event = 2 };
