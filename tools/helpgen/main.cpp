// vorncsv-helpgen TEMPLATE OUTPUT: writes the help text VornCsv.txt, the template
// (UTF-8) with its marker line replaced by the command table of the catalogue.
// Output: UTF-8 with byte-order mark, CR LF line ends.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "logic/common/utf.h"
#include "logic/keys/help_text.h"
#include "logic/settings/side_files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorncsv-helpgen TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorncsv-helpgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes = "\xEF\xBB\xBF" + vorn::toUtf8(vorn::mergeHelpTemplate(
                                             vorn::fromUtf8(text.str()), vorn::helpCommandTable()));
    const vorn::Status written = vorn::writeFileAtomically(
        argv[2], {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (written) {
        std::fprintf(stderr, "vorncsv-helpgen: %s\n", vorn::toUtf8(written->message).c_str());
        return 1;
    }
    return 0;
}
