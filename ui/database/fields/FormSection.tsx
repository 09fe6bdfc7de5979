import type { ReactNode } from "react";

/** A titled group of fields in a two-column grid. */
export function FormSection({ title, children, testId }: { title: ReactNode; children: ReactNode; testId?: string }) {
  return (
    <section className="rounded-xl border border-slate-200 p-4 dark:border-white/10" data-testid={testId}>
      <h3 className="mb-3 text-[11px] font-bold tracking-wider text-amber-600 uppercase dark:text-amber-400">
        {title}
      </h3>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">{children}</div>
    </section>
  );
}
