// A titled card of settings; the preferences' cards have more room than the runner's.
import type { ReactNode } from "react";

const ROOM = { roomy: "gap-4 p-5", compact: "gap-3 p-4" } as const;

export function Card({ title, room, children }: { title: string; room: keyof typeof ROOM; children: ReactNode }) {
  return (
    <section
      className={`flex flex-col rounded-xl border border-slate-200 bg-white dark:border-white/10 dark:bg-[#1a1a24] ${ROOM[room]}`}
    >
      <h3 className="text-sm font-semibold">{title}</h3>
      {children}
    </section>
  );
}
