# The tool's sources but its main.cpp, one file per subcommand and their helpers (relative to tools/):
# the tool and the fuzz harness of its options build from this one list.
set(R13_TOOL_COMMAND_SOURCES
  PlantDbCommand.h PlantDbCommand.cpp
  RenderCommand.h RenderCommand.cpp
  FilterOptions.h FilterOptions.cpp
  SqlCommand.h SqlCommand.cpp
  RunStatements.h RunStatements.cpp
  CsvOutput.h CsvOutput.cpp
  OutputFiles.h OutputFiles.cpp
  ToolOutput.h ToolOutput.cpp
  PasswordInput.h PasswordInput.cpp
)
