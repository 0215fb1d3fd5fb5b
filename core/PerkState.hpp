/*
 * Tells PerkManager which of its two change events to send.
 */
#pragma once

enum class PerkState { DeActivated = 0, Activated = 1 };
