# The hosts of the experiment service, build settings: the parameter
# endpoint ("<params host>/v1/params/evaluate") and the event endpoint
# ("<events host>/v1/dm/events") live on two hosts of the service. No host
# is built in by default; a build for a deployment passes its own
# (-DSHELL_EXPERIMENT_PARAMS_HOST=https://... -DSHELL_EXPERIMENT_EVENTS_HOST=https://...),
# and a run can name others in its settings overlay (tileshell --settings,
# "Experiments"). Without a host the experiment calls fail with a clear error.
#
# The values reach the code only through the generated header
# ${CMAKE_BINARY_DIR}/generated/BuildSettings/ExperimentService.h.
# The layer map (cmake/ShellLayers.json) gives it to the SDK, whose
# experiment store reads it: the layers below do not see it.
set(SHELL_EXPERIMENT_PARAMS_HOST "" CACHE STRING "Host of the experiment service's parameter endpoint")
set(SHELL_EXPERIMENT_EVENTS_HOST "" CACHE STRING "Host of the experiment service's event endpoint")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ExperimentService.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings/ExperimentService.h @ONLY)
