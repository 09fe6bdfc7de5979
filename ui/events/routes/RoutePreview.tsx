// A route shown as its numbered steps (no null entries, no end steps), or the empty-route notice;
// a click opens the route editor.
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { summarizeMoveCommand, type Translate } from "../../map";
import { isRecord, type CommandContext } from "../../foundation/model";

/** The steps a preview lists: every step but null entries and end steps. */
function previewSteps(route: unknown): Record<string, unknown>[] {
  const list = isRecord(route) && Array.isArray(route.list) ? route.list : [];
  return list.filter((step): step is Record<string, unknown> => isRecord(step) && step.code !== 0);
}

export function RoutePreview({
  route,
  context,
  onOpen,
}: {
  route: unknown;
  context: CommandContext | null | undefined;
  onOpen: () => void;
}) {
  const { t } = useTranslation();
  const translate = useMemo<Translate>(() => (key, options) => t(key, options ?? {}), [t]);
  const steps = previewSteps(route);
  return (
    <button
      type="button"
      title={t("eventEditor.clickToEditRoute")}
      onClick={onOpen}
      data-testid="route-preview"
      className="block max-h-40 w-full overflow-y-auto rounded-md border border-slate-200 p-2 text-left font-mono text-xs hover:border-amber-500 dark:border-white/10"
    >
      {steps.length === 0 ? (
        <span className="font-sans text-slate-500 italic">{t("eventEditor.emptyRouteNotice")}</span>
      ) : (
        <ol>
          {steps.map((step, k) => (
            <li key={k}>
              {k + 1}. {summarizeMoveCommand(step, context, translate)}
            </li>
          ))}
        </ol>
      )}
    </button>
  );
}
