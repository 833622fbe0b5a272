// The entry of every program built for the scripted machine:
//   build/sim/<program> SCENE_FILE OUTPUT_FILE
// Reads the scene, sets up the machine, runs the program with the scene's
// arguments and records everything observable in the output file. The
// process ends with status 0 whenever the scene ran, however it ended.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sim/sim_state.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s SCENE_FILE OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    const char* slash = strrchr(argv[0], '/');
    std::string program = slash ? slash + 1 : argv[0];
    std::vector<std::string> args;
    std::string error;
    sim_reset_machine(false);
    mouse_driver.installed = true;  // unless the scene says "mouse off"
    if (!sim_load_scene(argv[1], &program, &args, &error)) {
        fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    sim_output = fopen(argv[2], "w");
    if (!sim_output) {
        fprintf(stderr, "cannot write %s: %s\n", argv[2], strerror(errno));
        return 2;
    }

    // The program's argument vector lives for the whole run, as a real one.
    std::vector<char*>* program_argv = new std::vector<char*>;
    program_argv->push_back(strdup(program.c_str()));
    for (const std::string& arg : args)
        program_argv->push_back(strdup(arg.c_str()));
    program_argv->push_back(nullptr);
    dos_exit(program_main(static_cast<int>(program_argv->size() - 1), program_argv->data()));
}
