#include "preview.h"

int main(int argc, char* argv[]) {
    return run_preview(argc, argv);
}
