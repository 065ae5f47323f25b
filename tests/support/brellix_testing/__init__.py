"""What the Python tests, the benchmark and the packaging's screenshot share: the X
server and its screenshots, the game driver and the scene read from its pictures, the
keys a player plays, Wine, and the packaging's environment and resource files.

Scripts find it through PYTHONPATH=tests/support, which CMake's brellix_python_test
(cmake/TestPython.cmake) and bench/run.sh set."""
