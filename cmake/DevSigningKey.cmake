# A development signing key pair, made once per build tree. The content packer
# and the sample module build sign with the private half; tests and the app run
# from this tree trust the public half. Release keys never live in the repo.
set(SHELL_DEV_KEY_DIR ${CMAKE_BINARY_DIR}/dev-signing)
set(SHELL_DEV_PRIVATE_KEY ${SHELL_DEV_KEY_DIR}/private.pem)
set(SHELL_DEV_PUBLIC_KEY ${SHELL_DEV_KEY_DIR}/public.pem)
if(NOT EXISTS ${SHELL_DEV_PUBLIC_KEY})
  find_program(OPENSSL_COMMAND openssl REQUIRED)
  file(MAKE_DIRECTORY ${SHELL_DEV_KEY_DIR})
  execute_process(COMMAND ${OPENSSL_COMMAND} genpkey -algorithm ed25519 -out ${SHELL_DEV_PRIVATE_KEY}
                  RESULT_VARIABLE rc_private)
  execute_process(COMMAND ${OPENSSL_COMMAND} pkey -in ${SHELL_DEV_PRIVATE_KEY} -pubout -out ${SHELL_DEV_PUBLIC_KEY}
                  RESULT_VARIABLE rc_public)
  if(NOT rc_private EQUAL 0 OR NOT rc_public EQUAL 0)
    message(FATAL_ERROR "could not make the development signing key")
  endif()
endif()
