// The words of the window's status line and title: counts with their nouns ("1 object",
// "12,345 vertices"), durations, and the title with its modified mark.
#pragma once

#include "render/scene_draw.h"

#include <cstddef>
#include <string>

namespace zel::gui {

// "1 object", "2 objects", "12,345 objects": digits grouped by three from 1,000 on.
std::string count_of(size_t n, const char *one, const char *many);
// "2 objects, 12 vertices, 7 surfaces, 0 selected".
std::string scene_counts_text(const render::SceneCounts &counts);
// "0.42 s", "3.1 s", "75 s".
std::string seconds_text(double seconds);
// How a message of the plug-in is shown: "error" (a failure: unreadable values, no memory)
// or "warning" (a refusal or a limit reached); the box takes the icon of its kind.
const char *message_kind(const std::string &text);
// "Zel - head.ac", "Zel - *head.ac" when modified; "Zel" (or "Zel - *untitled") with no file.
std::string window_title(const std::string &path, bool modified);

}  // namespace zel::gui
