// The simulated back end's side of the recorded plays: plays a script of the player's
// keys on the simulated back end and prints the state at each check, the lines of its
// expected file; or compares them with the stored file, or writes it anew.
//
//   conformance_sim SCRIPT                  prints the states
//   conformance_sim SCRIPT --compare FILE   fails where FILE differs from them
//   conformance_sim SCRIPT --write FILE     writes them to FILE
//
// Each fails, saying why, where the script breaks a rule that a real machine's replay
// needs kept.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/conformance/recorded_play.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(int argc, char** argv) {
    const std::string usage =
        "usage: conformance_sim SCRIPT [--compare EXPECTED | --write EXPECTED]";
    if (argc != 2 && argc != 4) {
        std::cerr << usage << "\n";
        return 2;
    }
    const std::string mode = argc == 4 ? argv[2] : "";
    if (argc == 4 && mode != "--compare" && mode != "--write") {
        std::cerr << usage << "\n";
        return 2;
    }
    const std::string scriptPath = argv[1];
    conformance::SimulatedPlay play;
    try {
        play = conformance::simulate(conformance::parseScript(readFile(scriptPath)));
    } catch (const std::runtime_error& e) {
        std::cerr << scriptPath << ": " << e.what() << "\n";
        return 1;
    }
    std::string states;
    for (const conformance::CheckedState& state : play.checks) {
        states += conformance::formatState(state) + "\n";
    }
    for (const std::string& why : play.broken) {
        std::cerr << scriptPath << ": " << why << "\n";
    }
    if (mode.empty()) {
        std::cout << states;
    } else if (mode == "--write") {
        std::ofstream(argv[3]) << states;
    } else {
        const std::string stored = readFile(argv[3]);
        if (stored != states) {
            std::cerr << argv[3] << " is not what the simulation reaches today:\n"
                      << "stored:\n"
                      << stored << "simulated:\n"
                      << states << "(rewrite it with --write once the change is meant)\n";
            return 1;
        }
    }
    return play.broken.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "conformance_sim: " << e.what() << "\n";
        return 1;
    }
}
