#pragma once
// Every generated class of the backend schema under its DadodeZOZ::API name:
// the aliases of all schema files at once (one header per schema file holds
// each file's own, under Protocol/<top-level directory>/).
//
// The generated code keeps the schema's own packages (common::v1,
// passport::app::account::v1, ...); the rest of the shell names the classes
// through these aliases only. Enumerations are the generated unscoped ones:
// their values are reached as API::Platform::PLATFORM_GOOGLE, and their
// member names (as they travel in headers and texts) come from EnumMember.
//
// The aliases live in DadodeZOZ::API alone: `Environment` and
// `VersionStatus` also name different types of DadodeZOZ::Core.

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Api/Asset.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Common.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Error.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Header.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Platform.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/PlayerType.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/ServiceType.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/User.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Config/Config.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Config/DataMaster.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Passport/Account.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Passport/Payment.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Report/GamePayload.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Report/Model.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Report/ServiceDm.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Report/ServiceGm.h"
#include "common/v1/annotations.pb.h"  // the method and field options, no aliases
