// Entry points of the tvn subcommands; argv holds the arguments after the subcommand name.
#pragma once

int TvnPak(int argc, char** argv);
int TvnScript(int argc, char** argv);
int TvnPlay(int argc, char** argv);
int TvnIcd(int argc, char** argv);
