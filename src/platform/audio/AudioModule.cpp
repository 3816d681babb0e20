// The audio module of the engine runtime.
