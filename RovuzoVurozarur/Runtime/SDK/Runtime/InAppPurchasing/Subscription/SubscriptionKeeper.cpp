#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionKeeper.h"
