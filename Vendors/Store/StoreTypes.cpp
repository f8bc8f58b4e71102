/*
 * Turns the store's enumerators into fixed text; the pointers refer to string literals, so they
 * stay valid and must not be freed.
 */
#include "Vendors/Store/StoreTypes.h"

namespace Vendors::Store {

const char* ReasonName(InitializationFailureReason reason) {
    // There is no default, so compilers can warn when a new enumerator has no name here. A number
    // cast from outside the enumeration leaves the switch and gives "Unknown".
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        // Shares the text below with values outside the enumeration, so the name alone does not
        // tell the two apart.
        case PurchaseFailureReason::Unknown: break;
    }
    return "Unknown";
}

const char* ResultName(Result result) {
    switch (result) {
        case Result::True: return "True";
        case Result::False: return "False";
        // Leaves the switch for the fallback, which also covers unlisted values.
        case Result::Unsupported: break;
    }
    return "Unsupported";
}

}  // namespace Vendors::Store
