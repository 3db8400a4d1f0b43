// Entry point of the pegora program; for now it runs the board catalogue commands only.
#include "app/CatalogueCommand.h"

int main(int argc, char** argv) { return runCatalogueCommand(argc, argv); }
