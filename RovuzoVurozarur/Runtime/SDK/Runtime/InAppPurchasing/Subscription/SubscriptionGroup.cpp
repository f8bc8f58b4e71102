#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"
