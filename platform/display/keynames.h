// keynames.h - the key names of scripts ("Enter", "ShiftTab", "F5", "Ctrl+]", ...).
// Each name gives a virtual key with the Shift and Ctrl state it is pressed with.
#pragma once
#include <optional>
#include <string_view>

#include "platform/winsys/queue.h"

std::optional<WsKeyInput> KeyByName(std::string_view name);  // case-insensitive
