# One warnings policy for every target: -Wall -Wextra and the further
# warnings the code is clean of. QUORVANE_WERROR (CI turns it on) makes
# every warning an error.
option(QUORVANE_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(
  -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override -Wcast-qual
  -Wold-style-cast -Wformat=2 -Wimplicit-fallthrough -Wredundant-decls -Wextra-semi)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wuseless-cast -Wduplicated-cond -Wduplicated-branches)
endif()
if(QUORVANE_WERROR)
  add_compile_options(-Werror)
endif()
