# Prints the name-based UUID (version 5, SHA-1) of NAME in the namespace
# NAMESPACE, in capitals, as the MSI's codes are written:
#   cmake -D NAMESPACE=<uuid> -D NAME=<text> -P cmake/NameUuid.cmake
string(UUID _uuid NAMESPACE "${NAMESPACE}" NAME "${NAME}" TYPE SHA1 UPPER)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${_uuid}")
