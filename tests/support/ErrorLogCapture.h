#pragma once
#include "support/LogCapture.h"

using ErrorLogCapture = LogCapture;
