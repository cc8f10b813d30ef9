# One hardening policy for every target, as the distribution builds its own
# packages (dpkg-buildflags): stack protector, fortified libc calls, stack
# clash probes, control-flow protection where the processor has it, full
# RELRO with every symbol bound at start-up, a non-executable stack and no
# run path in the installed programs.

add_compile_options(-fstack-protector-strong)
# mingw-w64 keeps the stack protector's guard and failure handler in libssp,
# which the driver links (statically, as every runtime is) when it sees the
# flag on the link line.
add_link_options(-fstack-protector-strong)

# Fortified calls need an optimising build (glibc warns otherwise, and the
# warning is an error in CI), and AddressSanitizer does not see through them:
# a build with a sanitizer checks every access itself.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  # Level 3 (GCC 12, glibc 2.34) also checks sizes known only at run time;
  # mingw-w64 reads any level above 1 as its own highest, 2.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

if(WIN32)
  # Address space layout randomisation with 64-bit entropy and a
  # non-executable data area, set even where the linker already defaults
  # to them. (Windows probes each new stack page itself, ___chkstk_ms.)
  add_link_options("LINKER:--dynamicbase" "LINKER:--high-entropy-va" "LINKER:--nxcompat")
else()
  add_compile_options(-fstack-clash-protection)
  # Intel CET (indirect branch tracking and shadow stack) exists on x86 only.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options("LINKER:-z,relro" "LINKER:-z,now" "LINKER:-z,noexecstack")
  # Installed into /usr beside the system's Qt, the programs need no run
  # path; the $ORIGIN entries qt_standard_project_setup() adds would have a
  # copy in a writable folder load its libraries from that folder.
  set(CMAKE_SKIP_INSTALL_RPATH ON)
endif()
