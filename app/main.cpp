// Entry point of the desktop build: parses the options and runs the game.
#include "app/App.h"

int main(int argc, char** argv) {
    return gulpan::app::Main(argc, argv);
}
