// The animation module of the engine runtime.
