// The render module of the engine runtime.
