# Everything built from here on is hardened, the game first: a position-independent
# executable, relocations made read-only once bound at start-up, stack canaries,
# libc calls checked against the sizes the compiler knows, and control-flow
# protection where the compiler has it. The flags apply to every target, because
# the game's code lives in the static libraries linked into it.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Position-independent code for the libraries means -fPIC, under which GCC keeps
# every exported function open to interposition and will not inline it even
# within its own file. Nothing here is ever interposed, and without this the
# timer scans of the runtime's loop took two to three times the instructions.
check_cxx_compiler_flag(-fno-semantic-interposition BRELLIX_HAS_NO_INTERPOSITION)
if(BRELLIX_HAS_NO_INTERPOSITION)
    add_compile_options(-fno-semantic-interposition)
endif()
# ELF's read-only relocations; a Windows program's own hardening is the PE linker's
# (app/CMakeLists.txt).
if(NOT WIN32)
    add_link_options(-Wl,-z,relro,-z,now)
endif()

add_compile_options(-fstack-protector-strong)

# The checked libc calls need the optimiser's object sizes; without optimisation
# glibc refuses _FORTIFY_SOURCE with a warning, which -Werror turns into an error.
# A level set by the toolchain is replaced rather than redefined.
set(BRELLIX_OPTIMISED_CONFIG "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options("$<${BRELLIX_OPTIMISED_CONFIG}:-U_FORTIFY_SOURCE>"
                    "$<${BRELLIX_OPTIMISED_CONFIG}:-D_FORTIFY_SOURCE=2>")

check_cxx_compiler_flag(-fcf-protection BRELLIX_HAS_CF_PROTECTION)
if(BRELLIX_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
endif()
