#include "support/fake_dialogs.h"
