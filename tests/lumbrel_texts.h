// lumbrel's usage text and level message as the tests expect them.
#pragma once

#include <string>

inline const std::string kUsage =
    "\nLUMBREL colormap generator\n"
    "USAGE:  lumbrel -<flags> <numlevels> <file.lbm>\n"
    "Valid flags are:\n\n"
    "                -Lnum  - lowcolor for colors to use when mapping\n"
    "                         default = 0\n"
    "                -Hnum  - highcolor for colors to use when mapping\n"
    "                         default = 255\n"
    "                -S     - perform saturation mapping only (to white)\n"
    "                -I     - perform intensity mapping only (to black)\n"
    "                -R     - create special RED map\n"
    "                -G     - create special GREEN map\n"
    "                -B     - create special BLUE map\n"
    "                -Y     - create special GRAY map\n"
    "                -X     - create special inverted GRAY map\n"
    "                -CRnum - Red   term of custom map\n"
    "                -CGnum - Green term of custom map\n"
    "                -CBnum - Blue  term of custom map\n"
    "                NOTE:    You must specify all three custom terms\n"
    "                         or omit all of them\n"
    "                -FRnum - Red   term of the fade colour (0 to 255)\n"
    "                -FGnum - Green term of the fade colour\n"
    "                -FBnum - Blue  term of the fade colour\n"
    "                NOTE:    The levels toward black fade toward this colour;\n"
    "                         give all three terms or none (black)\n"
    "                -Q     - match by perceived colour, keeping saturation\n"
    "                -Knum  - keep entry num (or num-num): it shows itself at every level\n"
    "                -Enum  - never choose entry num (or num-num)\n"
    "\n                         default operation is both saturation and intensity";
inline const std::string kLevelMessage = "The maximum levels that can be specified is 64\n";
