#pragma once
// The frame-bound task library in one include: Task, the frame awaitables,
// combinators, completion sources and cancellation.
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/CompletionSource.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "Engine/Tasks/WaitUntil.h"
#include "Engine/Tasks/WhenAll.h"
