// Which engine a project is made for; "unknown" when its files do not say.

export type EngineType = "xp" | "vx" | "vxace" | "unknown";
