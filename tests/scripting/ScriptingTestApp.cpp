// One application object for the whole test program: built menus, controls and the
// exception display need it.
#include "platform/vcl/core/Application.h"
#include "tests/support/AppEnvironment.h"

VELMORA_TEST_APPLICATION(TApplication);
