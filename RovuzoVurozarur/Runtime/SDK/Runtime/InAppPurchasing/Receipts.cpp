#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"
