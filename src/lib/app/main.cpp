// velk-studio: the editor's one window.
#include "lib/app/startup.h"

int main() { velk::app::run(); }
