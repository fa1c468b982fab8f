// layers.h - the wiring of the language layers below the shell (expression language, data
// files, built-in functions, procedures) into the framework's start-up and module hooks, as
// every program and tool that runs applications needs it.
#pragma once

// Sets the start-up hooks (system variables, dictionary with the roll back of a half-done save,
// data files, language arrays), the field references, the built-in functions, the procedure
// runner, the maintenance layer's save journal, and the module hooks that
// evaluate texts (SET$ effects, "[expr]" in module calls, parameter variables).
void ShellWireLanguageLayers();
