// -flashssd's image-kind menu (its parse and execute operations are in the
// command table, app/shell/command_operations.h).
#pragma once

#include <cstdint>

// An image kind: the word that names it and the menu's text for it.
struct ImageKind {
  const char* option;
  const char* text;
};

// The kinds -flashssd takes.
inline constexpr ImageKind kImageKinds[] = {{"-fw", "SSD Flashware\n"}};

// Further kinds of module files and identity fields that no command takes
// (yet): the module's own files, and what a manufacturing image sets.
inline constexpr ImageKind kModuleFileImageKinds[] = {
    {"-format", "SSD Low Level Format Command File\n"},
    {"-id", "Identify Device Info File\n"},
    {"-cdu", "SSD Configuration Info File\n"},
};
inline constexpr ImageKind kManufacturingImageKinds[] = {
    {"-mfb", "Manufacturing Image File\n"}, {"-fw", "Flashware Image File\n"},
    {"-dcf", "Drive Configuration File\n"}, {"-mn", "Device Model Number\n"},
    {"-sn", "Device Serial Number\n"},      {"-wwn", "Device World Wide Number\n"},
};

// Prints the menu of image kinds and its prompt; answers the highest number.
uint32_t ShowImageKindMenu();
