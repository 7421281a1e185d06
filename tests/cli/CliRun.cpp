/*
 * Runs tessaro-cli or another program through the shell in a given folder. Standard output and the
 * exit code come from RunCommand, and standard error comes from a file in that folder.
 */
#include "CliRun.h"

#include "TestPictures.h"

CliRun RunCli(const std::string& folder, const std::string& arguments, const std::string& before) {
    return RunProgram(folder, TESSARO_CLI, arguments, before);
}

CliRun RunProgram(const std::string& folder, const std::string& program,
                  const std::string& arguments, const std::string& before) {
    const std::string errors = folder + "/.stderr";
    CliRun run;
    run.Out = RunCommand("cd " + ShellQuote(folder) + " && " + before +
                             " XDG_CACHE_HOME=" + ShellQuote(folder + "/.cache") + " " +
                             ShellQuote(program) + " " + arguments + " 2>" + ShellQuote(errors),
                         run.Code);
    // The file is read only after the command has ended, so it holds everything the program wrote.
    run.Err = ReadText(errors);
    return run;
}
