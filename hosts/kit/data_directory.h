// Where the program's own driver and font files are: found from the executable's place,
// so the program runs from any directory, installed or in its build tree.
#pragma once

#include <string>

namespace glk {

// `<dir>/../share/glimmerletterkite` when that is a directory (installed), else the
// executable's own directory `<dir>` (a build tree keeps the files beside the program);
// empty when the executable cannot be found.
std::string program_data_directory();

// The same rule for an executable in `executable_directory`.
std::string data_directory_for(const std::string& executable_directory);

}  // namespace glk
