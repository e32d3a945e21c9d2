// asn1ber-gui: the desktop program. "asn1ber-gui FILE" starts with the text
// of FILE in the input field.
#include "program.h"

int main(int argc, char* argv[]) {
    return RunDecoderProgram(argc, argv);
}
