// xombrelay: the administration tool for the SNA nodes of a domain.
#include "vga/frame/vgamain.h"

int main(int argc, char **argv) { return vga_main(argc, argv); }
