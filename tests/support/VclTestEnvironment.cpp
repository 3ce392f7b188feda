// One application object for the whole test program, as the editor has one: the
// exception display, built menus, controls and forms need it.
#include "platform/vcl/core/Application.h"
#include "tests/support/AppEnvironment.h"

VELMORA_TEST_APPLICATION(TApplication);
