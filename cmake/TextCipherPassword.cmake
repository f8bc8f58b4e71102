# The text-mode password of AesGcmCipher, a build setting. The shipped
# "ThirdPartyConfig" text (app/Resources/ThirdPartyConfig.txt) and the stored
# purchase journal are enciphered under it, so a build that must read them
# carries the value they were written with. The default is the development
# value the shipped text was enciphered with; a deployment passes its own
# (-DSHELL_TEXT_CIPHER_PASSWORD=...) and enciphers its configuration with the
# thirdpartyconfig tool of that same build tree.
#
# The value reaches the code only through the generated header
# ${CMAKE_BINARY_DIR}/generated/BuildSettings/TextCipherPassword.h.
# The layer map (cmake/ShellLayers.json) gives it to the SDK configuration,
# whose cipher reads it: the layers below do not see it.
set(SHELL_TEXT_CIPHER_PASSWORD "92a596de93178f73" CACHE STRING
    "Text-mode password of AesGcmCipher: 16 lower-case hexadecimal characters")
string(LENGTH "${SHELL_TEXT_CIPHER_PASSWORD}" password_length)
if(NOT password_length EQUAL 16 OR NOT SHELL_TEXT_CIPHER_PASSWORD MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "SHELL_TEXT_CIPHER_PASSWORD must be 16 lower-case hexadecimal characters")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/TextCipherPassword.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings/TextCipherPassword.h @ONLY)
