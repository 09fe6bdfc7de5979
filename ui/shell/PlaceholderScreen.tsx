// Stands in for a screen that is not part of the editor yet; it edits nothing.
import { useTranslation } from "react-i18next";

export function PlaceholderScreen({ labelKey }: { labelKey: string }) {
  const { t } = useTranslation();
  return (
    <div data-testid="placeholder-screen" className="flex h-full items-center justify-center p-8">
      <div className="rounded-xl border border-dashed border-slate-300 px-10 py-8 text-lg font-semibold text-slate-400 dark:border-white/15">
        {t(labelKey)}
      </div>
    </div>
  );
}
