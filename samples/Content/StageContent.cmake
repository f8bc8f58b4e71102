# cmake -DSOURCE=DIR [-DOVERRIDE=DIR] -DOUT=DIR -DMODULE=FILE -DAOT_DIR=DIR -P StageContent.cmake
# Assembles the source folder of one content version: the sample content,
# the files of OVERRIDE over it, and the "code" bundle of code-bundle.json
# with the signed game-logic module (MODULE and MODULE.sig, each as a text
# asset: the signature travels beside the module) and the AOT metadata blobs
# of AOT_DIR.
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/ DESTINATION ${OUT} PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.cmake" EXCLUDE)
if(OVERRIDE)
  # File by file: file(COPY) skips a file whose copy has the same timestamp,
  # and a fresh checkout gives both versions of a file the same second.
  file(GLOB_RECURSE overrides RELATIVE ${OVERRIDE} ${OVERRIDE}/*)
  foreach(relative IN LISTS overrides)
    get_filename_component(folder ${OUT}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${OVERRIDE}/${relative} ${OUT}/${relative})
  endforeach()
endif()
file(MAKE_DIRECTORY ${OUT}/Code)
file(COPY_FILE ${MODULE} ${OUT}/Code/GameLogic.dll.bytes)
file(COPY_FILE ${MODULE}.sig ${OUT}/Code/GameLogic.dll.sig.bytes)
file(GLOB blobs ${AOT_DIR}/*.bytes)
file(COPY ${blobs} DESTINATION ${OUT}/Code)
file(READ ${OUT}/package.json description)
file(READ ${SOURCE}/code-bundle.json code)
string(JSON count LENGTH "${description}" bundles)
string(JSON description SET "${description}" bundles ${count} "${code}")
file(WRITE ${OUT}/package.json "${description}")
